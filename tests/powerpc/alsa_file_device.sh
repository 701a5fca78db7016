# Sourced by a test: ALSA configurations whose default device is ALSA's file plugin over
# its null device. Whatever a program plays on the default device lands in DIR/device.raw,
# byte for byte as the program handed it over. The null device takes every write at once:
# the program's sound runs ahead of its clock, and while the device is paused its writer
# writes silence.
#   alsa_file_device DIR        DIR/asound.conf, the whole configuration, named by
#                               ALSA_CONFIG_PATH (exported)
#   alsa_user_file_device DIR   DIR/config/alsa/asoundrc, the user's own file, read after
#                               the system's configuration (the root's alsa.conf and what
#                               it loads from /etc); XDG_CONFIG_HOME is exported for it
alsa_file_device_conf() {
  cat <<CONF
pcm.!default {
  type file
  slave.pcm "null"
  file "$1/device.raw"
  format "raw"
}
pcm.null {
  type null
}
CONF
}
alsa_file_device() {
  mkdir -p "$1"
  alsa_file_device_conf "$1" > "$1/asound.conf"
  export ALSA_CONFIG_PATH=$1/asound.conf
}
alsa_user_file_device() {
  mkdir -p "$1/config/alsa"
  alsa_file_device_conf "$1" > "$1/config/alsa/asoundrc"
  export XDG_CONFIG_HOME=$1/config
}
