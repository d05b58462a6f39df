/*
 * Defines the logging category that the font code reports to.
 */
#include "design_logging.h"

Q_LOGGING_CATEGORY(lcDesign, "tarvotv.design")
