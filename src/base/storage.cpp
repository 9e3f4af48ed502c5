/*
 * Hands out the replacement storage while one is set, otherwise the build's own.
 */
#include "base/storage.h"

namespace {

Storage* current = nullptr;

}  // namespace

Storage& storage() { return current ? *current : system_storage(); }

void set_storage(Storage* replacement) { current = replacement; }
