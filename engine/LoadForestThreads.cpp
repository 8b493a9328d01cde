// LoadForest in the programs: a file read in two parts where it can be, else
// the joins on a second thread behind the reading.
#include "LoadForest.h"
#include "LoadForestThreads.h"

void LoadForest(int32_t& components) {
  ClearForest();
  TTextFile file;
  OpenInput(file);
  int32_t joined;
  if (!ReadInTwo(file, joined)) joined = ReadJoiningBehind(file);
  file.Close();
  components = MaxVertex - joined;
}
