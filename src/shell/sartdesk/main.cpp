// sartdesk: the pattern editor.
#include "shell/program.h"

int main(int argc, char** argv) { return SartdeskMain(argc, argv); }
