# shellcheck shell=bash
# The zarvo-server builds a server benchmark measures, sourced by its scripts from the
# repository's root.

# Builds this tree's release zarvo-server and prints its path.
release_server() {
  nice -n 5 cmake --preset release >/dev/null
  nice -n 5 cmake --build build/release --target zarvo-server -j2 >/dev/null
  echo "$PWD/build/release/zarvo-server"
}

# server_variants "LABEL=BINARY ..." LABEL: sets the array `variants` to those words, or, when
# the first argument is empty, to the release build of this tree under LABEL.
# shellcheck disable=SC2034 # the variants are the caller's
server_variants() {
  if [ -n "$1" ]; then
    read -r -a variants <<<"$1"
  else
    variants=("$2=$(release_server)")
  fi
}
