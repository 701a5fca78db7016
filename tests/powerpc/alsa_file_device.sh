# Sourced by a test: alsa_file_device DIR writes DIR/asound.conf, an ALSA configuration whose
# default device is ALSA's file plugin over its null device, and exports ALSA_CONFIG_PATH
# for it. Whatever a program plays on the default device lands in DIR/device.raw, byte for
# byte as the program handed it over. The null device takes every write at once: the
# program's sound runs ahead of its clock, and while the device is paused its writer
# writes silence.
alsa_file_device() {
  mkdir -p "$1"
  cat > "$1/asound.conf" <<CONF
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
  export ALSA_CONFIG_PATH=$1/asound.conf
}
