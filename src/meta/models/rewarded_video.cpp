#include "meta/models/rewarded_video.h"
