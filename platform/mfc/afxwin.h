#pragma once

// The framework classes, as the program's own code includes them.

#include "platform/gdi/gdi.h"
#include "platform/kernel/files.h"
#include "platform/kernel/fullpath.h"
#include "platform/kernel/lasterror.h"
#include "platform/kernel/process.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/cdialog.h"
#include "platform/mfc/clistctrl.h"
#include "platform/mfc/cmdtarget.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/cwinapp.h"
#include "platform/mfc/cwnd.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/filefind.h"
#include "platform/shell/shellapi.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/keyboard.h"
#include "platform/user/msgbox.h"
#include "platform/user/window.h"
