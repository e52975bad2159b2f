#include "app/lifecycle.h"

int main() {
    return intro_main();
}
