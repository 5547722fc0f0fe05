// tolmerak: the demo in a window, or headless on virtual time.

#include "main/native_main.h"

int main(int argc, char** argv) { return tolmerak::NativeMain(argc, argv); }
