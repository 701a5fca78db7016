# Sourced by every script test (the end-to-end tests, the capture tool's and the forge's):
# what they share. fail MESSAGE: prints "FAIL: MESSAGE" and ends the test with status 1.
fail() { echo "FAIL: $*"; exit 1; }
