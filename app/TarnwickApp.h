#pragma once

#include "platform/mfc/afxwin.h"

// The application object: runs the main dialog and ends the program when it closes.
class CTarnwickApp : public CWinApp {
public:
    CTarnwickApp();
    ~CTarnwickApp() override;

    BOOL InitInstance() override;

protected:
    static const MessageMap* GetThisMessageMap();
    const MessageMap* GetMessageMap() const override;
};
