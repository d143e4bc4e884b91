// Gathers the headers split out of this one, for files that still include it.
#pragma once

#include "editor/frame/ClipboardFiles.h"
#include "editor/frame/DialogColours.h"
#include "editor/frame/FillRuleChanges.h"
#include "editor/frame/ScopedRegistration.h"
#include "editor/frame/UiTransactionIds.h"
#include "editor/frame/UpdateInformation.h"
