#include "Entry.h"

int main(int argc, char** argv) { return CountMain(argc, argv); }
