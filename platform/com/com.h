// The COM layer in one include: the thread's initialisation count, Variant and ComObject.
#pragma once

#include "platform/com/com_object.h"
#include "platform/com/com_thread.h"
#include "platform/com/variant.h"
