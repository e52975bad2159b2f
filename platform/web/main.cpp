// The page's program: the intro's life, run once per instance of the module. The page starts
// an instance after its start gesture has opened (or failed to open) the audio output.
#include "platform/pc.h"

int main() {
    return intro_main();
}
