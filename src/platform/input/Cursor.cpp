#include "platform/input/Cursor.h"
