/*
 * Rounds the float delay to the microsecond before the engine's delayed Destroy takes it.
 */
#include "controllers/destroy_in_time.h"

#include "controllers/float_seconds.h"

void DestroyInTime::OnEnable() {
    engine::Destroy(&gameObject(), Orchardline::Controllers::FloatSeconds(DestroyTime));
}
