#pragma once

// Streams, subjects, properties and commands. Lists and dictionaries are in "base/rx/collections.h".

#include "base/rx/command.h"
#include "base/rx/observable.h"
#include "base/rx/property.h"
#include "base/rx/subject.h"
