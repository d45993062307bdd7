// Ranks of the expression levels of the interpreter.
#pragma once

#include "macro/symbol.h"

// A level hands a node that is not of its own kind to the next level down, so a node goes
// straight to the level of its kind when that lies below.
inline int LevelRank(int id) {
  switch (id) {
    case SYM_OP_ASSIGN: return 0;
    case SYM_OP_OR: return 1;
    case SYM_OP_AND: return 2;
    case SYM_OP_EQUATE: return 3;
    case SYM_OP_COMPARE: return 4;
    case SYM_OP_ADD: return 5;
    case SYM_OP_MULT: return 6;
    case SYM_OP_UNARY: return 7;
    case SYM_OP_ARRAY: return 8;
    default: return 9;
  }
}
