// Every element class of the model, for code that walks and edits the tree.
#pragma once

#include "svg/Element.h"
#include "svg/GeometryElements.h"
#include "svg/LayoutState.h"
#include "svg/PaintElements.h"
#include "svg/StructureElements.h"
#include "svg/TextElements.h"
#include "svg/wxlunasvg.h"
