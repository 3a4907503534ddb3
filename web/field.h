// The field's renderer the page uses.
#pragma once

#include "web/fieldstandin.h"
