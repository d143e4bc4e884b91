#include "platform/ui/InterfaceDirection.h"

#include <gtk/gtk.h>

namespace swplatform {

void SetInterfaceRightToLeft(bool rightToLeft)
{
    gtk_widget_set_default_direction(rightToLeft ? GTK_TEXT_DIR_RTL : GTK_TEXT_DIR_LTR);
}

}  // namespace swplatform
