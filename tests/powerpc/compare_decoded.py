#!/usr/bin/env python3
"""Compares two decoded-asset files (src/demo/packed_assets.h: big-endian numbers) made
by two builds: picture by picture, the packed pixel words must be the same, and so must the
model's integers and the module image that follow. Prints one digest line a picture.
Usage: compare_decoded.py REFERENCE OTHER [REFERENCE_NAME OTHER_NAME]"""
import hashlib
import struct
import sys

PICTURES = 16


def split(path):
    data = open(path, "rb").read()
    if data[:4] != b"VKPD":
        sys.exit("%s: not a decoded-asset file" % path)
    at, pictures = 4, []
    for _ in range(PICTURES):
        width, height = struct.unpack_from(">II", data, at)
        end = at + 8 + 4 * width * height
        if end > len(data):
            sys.exit("%s: cut short in picture %d" % (path, len(pictures)))
        pictures.append(((width, height), data[at + 8:end]))
        at = end
    return pictures, data[at:]


def main():
    reference, other = split(sys.argv[1]), split(sys.argv[2])
    names = sys.argv[3:5] if len(sys.argv) >= 5 else ["reference", "other"]
    failed = False
    for index, ((size, words), (other_size, other_words)) in enumerate(zip(reference[0], other[0])):
        digest = hashlib.sha256(words).hexdigest()[:16]
        other_digest = hashlib.sha256(other_words).hexdigest()[:16]
        same = size == other_size and words == other_words
        failed |= not same
        print("picture %2d: %s %dx%d %s, %s %dx%d %s: %s" % (
            index, names[0], size[0], size[1], digest, names[1], other_size[0], other_size[1],
            other_digest, "equal" if same else "DIFFERENT"))
    rest_same = reference[1] == other[1]
    failed |= not rest_same
    print("model and module: %s" % ("the same" if rest_same else "DIFFERENT"))
    sys.exit(1 if failed else 0)


main()
