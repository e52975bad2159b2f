// AdPlug's players ask its global song database for hints at construction; the page has none.
// The pointer's definition lives with AdPlug's catalogue of every player, which the page
// leaves out: it only plays HSC.
#include <adplug/adplug.h>

CAdPlugDatabase* CAdPlug::database = nullptr;
