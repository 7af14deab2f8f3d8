/*
 * Holds the progress globals; launch overwrites both level values from the store.
 */
#include "common/Progress.h"

int MUSIC = 1;
int Level = 0;
int Current_Level_Int = 0;
