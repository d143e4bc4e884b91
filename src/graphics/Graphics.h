// swgfx: every public header of the graphics layer.
#pragma once

#include "graphics/Canvas.h"
#include "graphics/FontFace.h"
#include "graphics/Geometry.h"
#include "graphics/ImageDecoder.h"
#include "graphics/Matrix.h"
#include "graphics/Paint.h"
#include "graphics/Parsers.h"
#include "graphics/Path.h"
#include "graphics/Surface.h"
#include "graphics/Utf8.h"
