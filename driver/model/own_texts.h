// The model's failure texts where the library knows none: any reply other
// than the success texts is a failure to it. GBK bytes, the text beside.
#ifndef KELVANE_DRIVER_MODEL_OWN_TEXTS_H
#define KELVANE_DRIVER_MODEL_OWN_TEXTS_H

namespace kelvane::model {

inline constexpr char kDeleteProcessFailed[] =  // 删除可信进程失败!
    "\xC9\xBE\xB3\xFD\xBF\xC9\xD0\xC5\xBD\xF8\xB3\xCC\xCA\xA7\xB0\xDC\x21";
inline constexpr char kAddNoCtrlFailed[] =  // 添加非受控目录失败!
    "\xCC\xED\xBC\xD3\xB7\xC7\xCA\xDC\xBF\xD8\xC4\xBF\xC2\xBC\xCA\xA7\xB0\xDC\x21";
inline constexpr char kDeleteNoCtrlFailed[] =  // 删除非受控目录失败!
    "\xC9\xBE\xB3\xFD\xB7\xC7\xCA\xDC\xBF\xD8\xC4\xBF\xC2\xBC\xCA\xA7\xB0\xDC\x21";

}  // namespace kelvane::model

#endif  // KELVANE_DRIVER_MODEL_OWN_TEXTS_H
