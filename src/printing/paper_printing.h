#pragma once

// What the program and its printing module agree on. The module links Qt's print support (and
// through it the system's printing), which the program loads only when the clerk first prints:
// loading it at every start would delay the first window for a button most runs never press.

class QPageLayout;
class QPagedPaintDevice;
class QWidget;

namespace vajh::PaperPrinting {

// Paints every page on the device; false when a page could not be painted.
using PaintPages = bool (*)(void *context, QPagedPaintDevice &device);

enum Outcome : int { Cancelled = -1, Failed = 0, Printed = 1 };

// The module's one function, exported unmangled: asks the clerk for a printer (the system's
// print dialog over `parent`), then prints the pages at full page with `layout`.
using PrintFunction = int (*)(QWidget *parent, const QPageLayout &layout, PaintPages paint, void *context);
constexpr const char *kPrintFunctionName = "vajhPrintOnPaper";
// The module's file name, looked for beside the program and in the program's library folder.
#ifdef _WIN32
constexpr const char *kModuleFileName = "vajh-printing.dll";
#else
constexpr const char *kModuleFileName = "vajh-printing.so";
#endif

} // namespace vajh::PaperPrinting
