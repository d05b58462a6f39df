/*
 * Defines the logging category that the batch helpers' templates write to.
 */
#include "data/async/bounded_concurrency.h"

Q_LOGGING_CATEGORY(lcBoundedFetch, "tarvotv.data.fanout")
