/* A data library of another version, as a sysop might find one on his machine: its
 * export table holds other exports at the ordinals the node binds (the read and the
 * write of the main configuration trade places).  Nothing in it is ever called. */
#include "luma16.h"

const Luma16Export LUMA16_ORDINALS[LUMA16_EXPORT_COUNT + 1] = {
    {0, "", 0},
    {1, "APIVERSION", 0},
    {2, "APIINITDLL", 0},
    {3, "FIOWRITEMAINCFG", 0},
    {4, "FIOREADMAINCFG", 0},
};
