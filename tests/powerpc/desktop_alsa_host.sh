#!/usr/bin/env bash
# Runs COMMAND as on a machine with desktop sound installed: in a private mount namespace
# (root only) whose /etc is this machine's with, laid over it, what PulseAudio's packages
# install there (from Debian's own files: a hook in /etc/alsa/conf.d that loads the x86
# module libasound_module_conf_pulse.so and sends ALSA's default device to PulseAudio, and
# the pulse device) and an /etc/asound.conf that names PulseAudio as the default. The real /etc
# is never changed; the layer is gone when COMMAND ends.
# Usage: desktop_alsa_host.sh COMMAND [ARGS...]
set -eu
[ "$(id -u)" = 0 ] || { echo "desktop_alsa_host.sh: needs root for its mount namespace" >&2; exit 1; }
if [ "${DESKTOP_ALSA_LAYER:-}" = "" ]; then
  layer=$(mktemp -d)
  trap 'rm -rf "$layer"' EXIT
  mkdir -p "$layer/upper/alsa/conf.d" "$layer/work"
  cat > "$layer/upper/alsa/conf.d/99-pulse.conf" <<'CONF'
# PulseAudio alsa plugin configuration file to set the pulseaudio plugin as
# default output for applications using alsa when pulseaudio is running.
hook_func.pulse_load_if_running {
	lib "libasound_module_conf_pulse.so"
	func "conf_pulse_hook_load_if_running"
}

@hooks [
	{
		func pulse_load_if_running
		files [
			"/usr/share/alsa/pulse-alsa.conf"
		]
		errors false
	}
]
CONF
  cat > "$layer/upper/alsa/conf.d/50-pulseaudio.conf" <<'CONF'
pcm.pulse {
	@args [ DEVICE ]
	@args.DEVICE {
		type string
		default ""
	}
	type pulse
	device $DEVICE
}
CONF
  printf 'pcm.!default pulse\nctl.!default pulse\n' > "$layer/upper/asound.conf"
  # The namespace's own mounts end with it; COMMAND's exit status is this script's.
  DESKTOP_ALSA_LAYER=$layer unshare --mount --propagation private "$0" "$@"
  exit
fi
mount -t overlay overlay \
  -o "lowerdir=/etc,upperdir=$DESKTOP_ALSA_LAYER/upper,workdir=$DESKTOP_ALSA_LAYER/work" /etc
unset DESKTOP_ALSA_LAYER
exec "$@"
