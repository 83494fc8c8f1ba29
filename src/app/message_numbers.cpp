#include "app/message_numbers.h"

const QList<int>& knownMessageNumbers()
{
    // Grouped as the numbers run: 17-929 window texts, 998-1113 messages and shell
    // failures, 1901 About, 10001-10901 tag errors, tooltips and export texts.
    // Numbers from 20000 up are the program's own texts that no older number covers:
    // 201xx reaching files and folders, 202xx tag editing and renaming (tag write errors
    // in words, names that cannot be used, files passed over), 203xx the CSV export and
    // the file search, 204xx the preview player, 205xx moving, copying and deleting files,
    // 206xx the window on a desktop (no sound output, texts that once stayed English, what
    // is missing to open a file), 208xx the plan, preview and Undo of edit runs, 213xx
    // the help window, the About box's credits and files that cannot be read.
    static const QList<int> numbers{
        17,    50,    51,    61,    62,    63,    100,   104,   106,   110,   115,
        141,   142,   143,   144,   190,   191,   192,   193,   194,   195,   196,   211,
        301,   302,   311,   315,   317,   318,   350,   374,   382,   383,   388,   389,
        450,   451,   452,   453,   454,   455,   456,   457,   500,   501,   502,   503,
        504,   505,   506,   507,   508,   509,   510,   511,   512,   513,   520,   530,
        531,   535,   536,   537,   538,   551,   552,   553,   554,   555,   557,   558,
        559,   602,   651,   652,   653,   654,   655,   656,   657,   658,   659,   701,
        702,   809,   810,   811,   820,   823,   831,   832,   903,   908,   909,   910,
        911,   912,   913,   914,   915,   916,   917,   918,   919,   920,   922,   925,
        926,   929,   998,   999,   1001,  1002,  1003,  1004,  1017,  1020,  1101,  1102,
        1103,  1104,  1105,  1106,  1107,  1108,  1109,  1110,  1111,  1112,  1113,  1901,
        10001, 10002, 10101, 10112, 10119, 10121, 10130, 10140, 10141, 10203, 10204, 10208,
        10210, 10211, 10212, 10213, 10214, 10215, 10216, 10310, 10401, 10402, 10403, 10404,
        10405, 10406, 10407, 10408, 10409, 10410, 10412, 10413, 10901,
        20001, 20101, 20102,
        20200, 20201, 20202, 20203, 20204, 20205, 20206, 20207, 20208, 20209, 20210, 20211,
        20212, 20213, 20214, 20215, 20216, 20217, 20218, 20219, 20220, 20221, 20222, 20223,
        20224, 20225, 20226, 20227, 20228, 20229, 20230, 20240, 20241, 20242, 20243, 20244,
        20245, 20246, 20247, 20248, 20249, 20250, 20300, 20301, 20310, 20400, 20401,
        20500, 20501, 20502, 20503, 20504, 20505, 20506, 20507,
        20600, 20601, 20602, 20604, 20605, 20606, 20610, 20611, 20620, 20621, 20622, 20623,
        20800, 20801, 20802, 20803, 20804, 20805, 20806, 20807, 20808, 20809, 20810, 20811,
        20820, 20821, 20822, 20823, 20824, 20825, 20826, 20827, 20828, 20829, 20830,
        20831, 20832, 20833, 20834, 20835, 20836, 20837, 20840, 20841, 20842,
        20850, 20851, 20852, 20853, 20854, 20855, 20857, 20860, 20861, 20862, 20863, 20864, 20865, 20866, 20867, 20868, 20869, 20870, 20871, 20872, 20873, 20874, 20875, 20876, 20877, 20878, 20879, 20880, 20881, 20882, 20883, 20884, 20885, 20886, 20887, 20888, 20889, 20890, 20891, 20892, 20893, 20894,
        21320, 21321, 21322,
    };
    return numbers;
}

const QList<int>& messageNumbersWithSeveralDefaults()
{
    // 453: "Look In:" as a label, "Seek In:" as the folder picker's title.
    // 1103: the batch's access failure on a disk, and the shell's "Access denied".
    static const QList<int> numbers{453, 1103};
    return numbers;
}
