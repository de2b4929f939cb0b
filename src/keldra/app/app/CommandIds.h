#pragma once
// Command ids of the application and the main frame. wxWidgets takes ids
// below 0x7FFF only, so the given numbers (32771 and up) are shifted down by
// 0x4000 into a range free of wx's own ids; KeldraId keeps the given number
// readable at each use. The framework's own commands (New, Open, Save, Exit,
// About, ...) use wx's standard ids.

constexpr int KeldraId(int given) {
    return given >= 0x7FFF ? given - 0x4000 : given;
}

enum CommandId {
    ID_FILE_SAVE_ALL = KeldraId(32771),
    ID_PROJECT_OPEN = KeldraId(32772),
    ID_PROJECT_SAVE = KeldraId(32773),
    ID_PROJECT_CLOSE = KeldraId(32774),
    ID_PROJECT_NEW = KeldraId(32819),
    ID_PROJECT_ADD = KeldraId(32788),
    ID_LANG_ENGLISH = KeldraId(32838),
    ID_LANG_CHINESE = KeldraId(32839),
};
