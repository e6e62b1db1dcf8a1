#include "driver/kelvaned/translation.h"

namespace kelvane::daemon {

void StartTranslation() { gettext::StartCatalogue(); }

}  // namespace kelvane::daemon
