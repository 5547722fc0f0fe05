// The program with the benchmark build's log of presents (present_log.h).

#include "main/native_main.h"
#include "present_log.h"

int main(int argc, char** argv) {
  return tolmerak::NativeMain(argc, argv, tolmerak::PresentLogIfAsked);
}
