#pragma once

// The shared test helper, reachable under this name for the fake-server users.
#include "../../../support/await_task.h"
