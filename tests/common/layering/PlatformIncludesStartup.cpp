// Must not compile: kv_platform lies below kv_startup and cannot see its headers.
#include "startup/StartUp.h"
