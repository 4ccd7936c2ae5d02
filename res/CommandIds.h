#pragma once
// Command identifiers shared by menus, toolbars, accelerators and tests.

namespace Cmd {

enum Id : int
{
    // Reading modes and comparison
    ReadOriginal = 32771,
    ReadTranslation = 32772,
    ReadInStep = 32773,
    // Directions (document window)
    EnToHans = 32775,
    EnToHant = 32776,
    HansToEn = 32777,
    HantToEn = 32778,
    JaToHans = 32780,
    JaToHant = 32781,
    // Tools
    TranslationOptions = 32782,
    UserDictionary = 32784,
    BatchTranslation = 32786,
    // Frame toolbar direction buttons
    ToolbarEnHan = 32792,
    ToolbarJaHan = 32793,
    ToolbarHanEn = 32794,
    CompareReading = 32795,
    SwitchText = 32796,
    OtherEngine = 32798,
    TranslateCurrent = 32801,
    ToolbarLabels = 32802,
    Options = 32806,
    TextSizeFirst = 32815,
    TextSizeLast = 32819,
    CloseCompare = 32821,
    TranslateCurrentContext = 32823,
    // Pane context menu: the selected text as a new user word
    AddToUserDictionary = 32830,
    // Translation memory, exchange files and the check of the translation
    ClearMemory = 32840,
    ExportTmx = 32841,
    ExportXliff = 32842,
    ImportTmx = 32843,
    ImportXliff = 32844,
    CheckTranslation = 32845,
    // Standard commands
    FileNew = 57600,
    FileOpen = 57601,
    FileClose = 57602,
    FileSave = 57603,
    FileSaveAs = 57604,
    FilePrintSetup = 57606,
    FilePrint = 57607,
    FilePrintPreview = 57609,
    RecentFileFirst = 57616,
    RecentFileLast = 57623,
    EditClear = 57632,
    EditCopy = 57634,
    EditCut = 57635,
    EditFind = 57636,
    EditPaste = 57637,
    EditRepeat = 57640,
    EditReplace = 57641,
    EditSelectAll = 57642,
    EditUndo = 57643,
    WindowNew = 57648,
    WindowArrange = 57649,
    WindowCascade = 57650,
    WindowTile = 57651,
    AppAbout = 57664,
    AppExit = 57665,
    HelpTopics = 57670,
    NextPane = 57680,
    PrevPane = 57681,
    ObjectProperties = 57860,
    ViewToolbar = 59392,
    ViewStatusBar = 59393,
};

} // namespace Cmd
