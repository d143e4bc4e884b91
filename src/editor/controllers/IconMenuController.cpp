/*
 * Takes the host over by move and keeps it as the controller's own.
 */
#include "editor/controllers/IconMenuController.h"

#include <utility>

namespace sw {

IconMenuController::IconMenuController(Host host) : m_host(std::move(host)) {}

IconMenuController::~IconMenuController() = default;

void IconMenuController::Bind() {}

}  // namespace sw
