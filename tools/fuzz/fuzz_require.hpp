// What the fuzz targets share: a broken promise of the code under test is reported as a crash,
// so libFuzzer keeps the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace bramble::fuzz {

inline void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "save loader invariant broken: %s\n", what);
    std::abort();
}

} // namespace bramble::fuzz
