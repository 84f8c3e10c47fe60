#include "boards/nullstage.h"

#include "random.h"

double NullStage::random() { return random_->next(); }
