// Every element class of the model, for code that walks and edits the tree.
#pragma once

#include "svg/model/Element.h"
#include "svg/model/GeometryElements.h"
#include "svg/model/LayoutState.h"
#include "svg/model/PaintElements.h"
#include "svg/model/StructureElements.h"
#include "svg/model/TextElements.h"
#include "svg/model/wxlunasvg.h"
