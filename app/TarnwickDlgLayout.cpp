/*
 * Ties the group box's right and bottom edges to the parent and the list's to the group box, with
 * LA_END closing the table.
 */
#include "app/TarnwickDlgLayout.h"

#include "resources/resource.h"

LAYOUTRULE g_MainDlgLayout[5] = {
    {LA_STRETCH, LM_RIGHT, IDC_FOUND_FILES, 0, LM_RIGHT, LAYOUT_PARENT_ID, 0, -8, 0, 0},
    {LA_STRETCH, LM_BOTTOM, IDC_FOUND_FILES, 0, LM_BOTTOM, LAYOUT_PARENT_ID, 0, -8, 0, 0},
    {LA_STRETCH, LM_RIGHT, IDC_RESULTS, 0, LM_RIGHT, IDC_FOUND_FILES, 0, -8, 0, 0},
    {LA_STRETCH, LM_BOTTOM, IDC_RESULTS, 0, LM_BOTTOM, IDC_FOUND_FILES, 0, -8, 0, 0},
    {LA_END, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};
