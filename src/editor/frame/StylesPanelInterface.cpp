/*
 * Keeps one factory for the whole program in a function-local static, created on first use;
 * installing another replaces it.
 */
#include "editor/frame/StylesPanelInterface.h"

#include <utility>

namespace sw {

namespace {

StylesPanelFactory& FactorySlot()
{
    static StylesPanelFactory factory;
    return factory;
}

}  // namespace

void InstallStylesPanelFactory(StylesPanelFactory factory)
{
    FactorySlot() = std::move(factory);
}

const StylesPanelFactory& InstalledStylesPanelFactory()
{
    return FactorySlot();
}

}  // namespace sw
