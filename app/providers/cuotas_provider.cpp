/*
 * Defines the fee provider's constructor, which calls ApiService::instance and drops the result.
 */
#include "providers/cuotas_provider.h"

#include "services/api_service.h"

namespace quelvaris {

CuotasProvider::CuotasProvider() {
    ApiService::instance();
}

} // namespace quelvaris
