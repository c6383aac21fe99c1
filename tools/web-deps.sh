#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_image with its SVG loader,
# SDL2_mixer with WAV and Ogg Vorbis through its own stb_vorbis, SDL2_ttf with FreeType,
# Box2D, OpenSSL's libcrypto) with emscripten,
# from Debian's source packages of the same versions as the installed -dev packages, and
# keeps them in a cache folder keyed by those versions, emscripten's version and this
# script: later runs (and CI with a kept cache) reuse them. Adds a deb-src entry for the
# machine's own suites when there is none (as root).
#
#   tools/web-deps.sh          prints the folder holding include/ and lib/ (the last line)
#
# ZARVO_WEB_CACHE moves the cache (default ~/.cache/zarvo-web); ZARVO_WEB_JOBS sets the
# build's parallelism (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# Debian's emcc runs on Debian's Python, also where another python3 comes first on PATH (a
# pyenv shim costs about 0.2 s a call, and the builds call emcc thousands of times).
[ -x /usr/bin/python3 ] && export EMSDK_PYTHON="${EMSDK_PYTHON:-/usr/bin/python3}"
jobs="${ZARVO_WEB_JOBS:-$(nproc)}"
cache="${ZARVO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zarvo-web}"

# Source package <- the installed -dev package whose version it must match.
sources=(
  libsdl2:libsdl2-dev
  libsdl2-image:libsdl2-image-dev
  libsdl2-mixer:libsdl2-mixer-dev
  libsdl2-ttf:libsdl2-ttf-dev
  freetype:libfreetype-dev
  box2d:libbox2d-dev
  openssl:libssl-dev
)

version_of() {
  dpkg-query -W -f='${source:Version}' "$1"
}

key_text() {
  emcc --version | head -n 1
  for entry in "${sources[@]}"; do
    echo "${entry%%:*} $(version_of "${entry#*:}")"
  done
  sha256sum "$root/tools/web-deps.sh" | cut -d' ' -f1
}

key="$(key_text | sha256sum | cut -c1-16)"
prefix="$cache/$key"
if [ -f "$prefix/complete" ]; then
  echo "$prefix"
  exit 0
fi

# A deb-src entry for the suites the machine already uses.
add_deb_src() {
  if grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "Debian's source packages are needed; as root, add a deb-src entry, e.g.:" >&2
    echo "  sed 's/^Types: deb\$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources" \
      "| sudo tee /etc/apt/sources.list.d/zarvo-deb-src.sources && sudo apt-get update" >&2
    exit 1
  fi
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
    >/etc/apt/sources.list.d/zarvo-deb-src.sources
  apt-get update -qq
}

work="$cache/build-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/include" "$prefix/lib"
# A failed build keeps its folder (logs and sources) for a look; a finished one is removed.
trap 'status=$?; [ $status -eq 0 ] || echo "The web libraries did not build; logs: $work" >&2' EXIT

# The exact version when the archive still has it, else the newest source of the package
# that can be fetched (a security update may have replaced the installed version's source).
fetch_source() {
  local package="$1" version="$2" candidate
  echo "Fetching the source of $package $version" >&2
  for candidate in "$version" $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' |
    sort -r -V); do
    apt-get source -qq --only-source "$package=$candidate" >/dev/null 2>>"$work/$package.log" &&
      return 0
  done
  cat "$work/$package.log" >&2
  exit 1
}

fetch_sources() {
  add_deb_src
  # A deb-src entry added earlier may not have been read by apt-get update yet.
  apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:' || apt-get update -qq
  cd "$work"
  for entry in "${sources[@]}"; do
    fetch_source "${entry%%:*}" "$(version_of "${entry#*:}")"
  done
  cd "$root"
}

# The unpacked source folder of a package ("libsdl2" -> .../libsdl2-2.26.5+dfsg).
source_dir() {
  find "$work" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -n 1
}

cmake_build() {
  local name="$1" dir="$2"
  shift 2
  echo "Building $name" >&2
  emcmake cmake -S "$dir" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; exit 1; }
  cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
    cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; exit 1; }
}

build_sdl2() {
  cmake_build SDL2 "$(source_dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}

build_freetype() {
  cmake_build freetype "$(source_dir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

# Only the formats the game uses: SVG art, PNG pictures (screenshots it saves and reads, with
# SDL2_image's own stb_image reader and miniz writer); WAV sounds.
build_sdl2_image() {
  cmake_build SDL2_image "$(source_dir libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=ON \
    -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF \
    -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
}

build_sdl2_mixer() {
  cmake_build SDL2_mixer "$(source_dir libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_OGG=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
}

build_sdl2_ttf() {
  cmake_build SDL2_ttf "$(source_dir libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF \
    -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_FREETYPE=ON
}

build_box2d() {
  cmake_build box2d "$(source_dir box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF \
    -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}

# libcrypto only, for the record files' cipher (PBKDF2 with HMAC-SHA1, AES-256-CBC): without
# assembler, threads, sockets or engines, and without the algorithms and formats the game never
# uses (a third of the library's sources).
build_crypto() {
  echo "Building libcrypto" >&2
  local dir
  dir="$(source_dir openssl)"
  (
    cd "$dir"
    ./Configure linux-generic32 no-asm no-threads no-shared no-dso no-engine no-tests \
      no-sock no-ui-console no-afalgeng no-async \
      no-aria no-bf no-blake2 no-camellia no-cast no-chacha no-cmac no-cmp no-cms no-comp \
      no-ct no-des no-dh no-dsa no-ec no-gost no-idea no-legacy no-md4 no-mdc2 no-ocb no-ocsp \
      no-poly1305 no-psk no-rc2 no-rc4 no-rfc3779 no-rmd160 no-scrypt no-seed no-siphash \
      no-siv no-sm2 no-sm3 no-sm4 no-srp no-srtp no-ssl no-tls no-dtls no-ts no-whirlpool \
      --prefix="$prefix" CC=emcc AR=emar RANLIB=emranlib &&
      make -j "$jobs" build_generated libcrypto.a
  ) >"$work/crypto.log" 2>&1 || { tail -n 40 "$work/crypto.log" >&2; exit 1; }
  cp "$dir/libcrypto.a" "$prefix/lib/"
  cp -r "$dir/include/openssl" "$prefix/include/"
}

fetch_sources
build_sdl2
build_freetype
build_sdl2_image
build_sdl2_mixer
build_sdl2_ttf
build_box2d
build_crypto
# nlohmann-json is headers only: Debian's own.
cp -r /usr/include/nlohmann "$prefix/include/"
{
  key_text
  echo "built from:"
  find "$work" -maxdepth 1 -name "*.dsc" -printf "%f\n" | sort
} >"$prefix/complete"
rm -rf "$work"
echo "$prefix"
