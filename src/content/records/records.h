#pragma once

// Every record class. Prefer the headers of the families that a source file really reads.

#include "content/records/effects/effects.h"
#include "content/records/meta/meta.h"
#include "content/records/shop_records.h"
#include "content/records/tutorials/tutorials.h"
