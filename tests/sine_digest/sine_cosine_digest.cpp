// Prints the digest of the show's sine and cosine results over every argument the effects can
// pass, and their count: "DIGEST COUNT". Built by every build (Linux, Windows, the page), whose
// outputs the tests compare.
#include <cstdio>

#include "tests/sine_digest/show_arguments.h"

int main() {
    ShowResultsDigest results;
    for_each_show_argument(
        [&](double x, bool cosine) { results.add(cosine ? show_cos(x) : show_sin(x)); });
    std::printf("%016llx %ld\n", static_cast<unsigned long long>(results.digest), results.count);
    return 0;
}
