/*
 * Finds out what text colour or info tip the list's parent gives one cell by sending it the
 * notifications itself, with nothing drawn. Both functions turn away a missing list or a bad row
 * or subitem first, with CLR_DEFAULT or an empty string. The row's stored param goes along in each
 * request about the row, so the parent can recognise its item.
 */
#include "platform/user/listview_data.h"

namespace tarnwick::user {

COLORREF GetListCellTextColor(HWND list, int row, int subItem)
{
    const auto* data = listview::DataOf(list);
    if (data == nullptr || row < 0 || row >= int(data->rows.size()) || subItem < 0)
        return CLR_DEFAULT;
    // The stages a list goes through as it paints one cell; each asks only what the parent's
    // answer to the one before wants to be asked.
    NMLVCUSTOMDRAW draw{};
    draw.clrText = CLR_DEFAULT;
    draw.clrTextBk = CLR_DEFAULT;
    draw.nmcd.dwDrawStage = CDDS_PREPAINT;
    if ((listview::SendNotify(list, draw.nmcd.hdr, NM_CUSTOMDRAW) & CDRF_NOTIFYITEMDRAW) == 0)
        return CLR_DEFAULT;
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    draw.nmcd.dwItemSpec = DWORD_PTR(row);
    if ((data->rows[std::size_t(row)].state & LVIS_SELECTED) != 0)
        draw.nmcd.uItemState |= CDIS_SELECTED;
    if (data->focus == row)
        draw.nmcd.uItemState |= CDIS_FOCUS;
    draw.nmcd.lItemlParam = data->rows[std::size_t(row)].param;
    if ((listview::SendNotify(list, draw.nmcd.hdr, NM_CUSTOMDRAW) & CDRF_NOTIFYSUBITEMDRAW) == 0)
        return CLR_DEFAULT;
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
    draw.iSubItem = subItem;
    // Drops any colour the parent set at the item stage, so what is returned was set for this
    // cell. It counts only if the answer includes CDRF_NEWFONT.
    draw.clrText = CLR_DEFAULT;
    if ((listview::SendNotify(list, draw.nmcd.hdr, NM_CUSTOMDRAW) & CDRF_NEWFONT) == 0)
        return CLR_DEFAULT;
    return draw.clrText;
}

std::string GetListCellInfoTip(HWND list, int row, int subItem)
{
    const auto* data = listview::DataOf(list);
    if (data == nullptr || row < 0 || row >= int(data->rows.size()) || subItem < 0)
        return {};
    char text[INFOTIPSIZE] = {};
    NMLVGETINFOTIPA tip{};
    tip.pszText = text;
    tip.cchTextMax = int(sizeof text);
    tip.iItem = row;
    tip.iSubItem = subItem;
    tip.lParam = data->rows[std::size_t(row)].param;
    listview::SendNotify(list, tip.hdr, LVN_GETINFOTIPA);
    // The parent writes straight into the buffer; this ends the string even if it filled every
    // byte.
    text[sizeof text - 1] = '\0';
    return text;
}

} // namespace tarnwick::user
