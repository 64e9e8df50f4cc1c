#pragma once
// FRMBILL, the new-bill screen: the first profile of the shared bill screen.
#include "billing/bill_screen.h"
