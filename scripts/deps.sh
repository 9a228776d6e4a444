# Installs the Debian packages the build and the tests need, when any is missing.
# Sourced by test.sh and run.sh; needs root (apt-get) only when something is missing.
brelm_packages=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  libusb-1.0-0-dev libftdi1-2 libftdi1-dev
  umockdev libumockdev-dev
  poppler-utils xvfb xauth python3
)
# The fuzz build (fuzz/run.sh) alone needs clang and its libFuzzer runtime.
brelm_fuzz_packages=(clang libclang-rt-dev)

# ensure_packages [extra package...]: the list above and the extra ones.
ensure_packages() {
  local missing=()
  local p
  for p in "${brelm_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}
