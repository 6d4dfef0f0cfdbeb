# Where a fuzz target keeps what it finds, so that a run goes on from what
# earlier runs found; shared by fuzz/long.sh and .ci/fuzz.sh. The corpus is
# the build's own (BUILD_DIR/fuzz-corpus), so that the builds and CI runs
# of one machine never share one, unless QUILLET_FUZZ_CORPUS names a
# directory to keep it in. Source it, then call
#   fuzz_dirs TARGET SOURCE_DIR BUILD_DIR
# which sets and makes
#   fuzz_home       ${QUILLET_FUZZ_CORPUS:-BUILD_DIR/fuzz-corpus}/TARGET
#   fuzz_corpus     $fuzz_home/corpus, the working corpus, into which the
#                   target's seeds (fuzz/seeds/TARGET/) are merged
#   fuzz_artifacts  $fuzz_home/artifacts, where the inputs that crash or hang
#                   the target are written
fuzz_dirs() {
  fuzz_home=${QUILLET_FUZZ_CORPUS:-$3/fuzz-corpus}/$1
  fuzz_corpus=$fuzz_home/corpus
  fuzz_artifacts=$fuzz_home/artifacts
  mkdir -p "$fuzz_corpus" "$fuzz_artifacts"
  if [ -d "$2/fuzz/seeds/$1" ]; then
    cp -r -n "$2/fuzz/seeds/$1/." "$fuzz_corpus/"
  fi
}
