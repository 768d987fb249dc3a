#include "tests/support/WindowTest.h"
