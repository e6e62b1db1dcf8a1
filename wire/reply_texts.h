/*
 * Every reply text of the driver, as the GBK (code page 936) bytes that
 * travel on the device channel, the text itself beside each: those the
 * library tells apart, and the failures only the stand-in driver sends
 * (the library reads any reply but the success text as a failure there).
 * C and C++.
 *
 * KELVANE_REPLY_TEXTS is the one table: expand it with X(name, bytes).
 */
#ifndef KELVANE_WIRE_REPLY_TEXTS_H
#define KELVANE_WIRE_REPLY_TEXTS_H

/* clang-format off */
#define KELVANE_REPLY_TEXTS(X)                                                                     \
  /* Controlled objects. */                                                                        \
  X(AddObjectFailed, /* 添加受控对象失败! */                                                       \
    "\xCC\xED\xBC\xD3\xCA\xDC\xBF\xD8\xB6\xD4\xCF\xF3\xCA\xA7\xB0\xDC\x21")                        \
  X(ObjectExists, /* 文件对象已存在，请另行选择! */                                                \
    "\xCE\xC4\xBC\xFE\xB6\xD4\xCF\xF3\xD2\xD1\xB4\xE6\xD4\xDA\xA3\xAC\xC7\xEB\xC1\xED\xD0\xD0"     \
    "\xD1\xA1\xD4\xF1\x21")                                                                        \
  X(AddObjectSucceeded, /* 添加受控对象成功! */                                                    \
    "\xCC\xED\xBC\xD3\xCA\xDC\xBF\xD8\xB6\xD4\xCF\xF3\xB3\xC9\xB9\xA6\x21")                        \
  X(DeleteObjectSucceeded, /* 删除受控对象成功! */                                                 \
    "\xC9\xBE\xB3\xFD\xCA\xDC\xBF\xD8\xB6\xD4\xCF\xF3\xB3\xC9\xB9\xA6\x21")                        \
  X(DeleteObjectFailed, /* 删除受控对象失败! */                                                    \
    "\xC9\xBE\xB3\xFD\xCA\xDC\xBF\xD8\xB6\xD4\xCF\xF3\xCA\xA7\xB0\xDC\x21")                        \
  X(RekeySucceeded, /* 修改授权码成功! */                                                          \
    "\xD0\xDE\xB8\xC4\xCA\xDA\xC8\xA8\xC2\xEB\xB3\xC9\xB9\xA6\x21")                                \
  X(RekeyFailed, /* 修改授权码失败! */                                                             \
    "\xD0\xDE\xB8\xC4\xCA\xDA\xC8\xA8\xC2\xEB\xCA\xA7\xB0\xDC\x21")                                \
  X(ObjectMissing, /* 文件对象不存在，请确认输入是否正确! */                                       \
    "\xCE\xC4\xBC\xFE\xB6\xD4\xCF\xF3\xB2\xBB\xB4\xE6\xD4\xDA\xA3\xAC\xC7\xEB\xC8\xB7\xC8\xCF"     \
    "\xCA\xE4\xC8\xEB\xCA\xC7\xB7\xF1\xD5\xFD\xC8\xB7\x21")                                        \
  X(WrongCode, /* 授权码输入错误，请重新输入! */                                                   \
    "\xCA\xDA\xC8\xA8\xC2\xEB\xCA\xE4\xC8\xEB\xB4\xED\xCE\xF3\xA3\xAC\xC7\xEB\xD6\xD8\xD0\xC2"     \
    "\xCA\xE4\xC8\xEB\x21")                                                                        \
  /* Trusted processes. */                                                                         \
  X(AddProcessFailed, /* 添加可信进程失败! */                                                      \
    "\xCC\xED\xBC\xD3\xBF\xC9\xD0\xC5\xBD\xF8\xB3\xCC\xCA\xA7\xB0\xDC\x21")                        \
  X(ProcessExists, /* 可信进程已存在，请另行选择! */                                               \
    "\xBF\xC9\xD0\xC5\xBD\xF8\xB3\xCC\xD2\xD1\xB4\xE6\xD4\xDA\xA3\xAC\xC7\xEB\xC1\xED\xD0\xD0"     \
    "\xD1\xA1\xD4\xF1\x21")                                                                        \
  X(AddProcessSucceeded, /* 添加可信进程成功! */                                                   \
    "\xCC\xED\xBC\xD3\xBF\xC9\xD0\xC5\xBD\xF8\xB3\xCC\xB3\xC9\xB9\xA6\x21")                        \
  X(DeleteProcessSucceeded, /* 删除可信进程成功! */                                                \
    "\xC9\xBE\xB3\xFD\xBF\xC9\xD0\xC5\xBD\xF8\xB3\xCC\xB3\xC9\xB9\xA6\x21")                        \
  X(DeleteProcessFailed, /* 删除可信进程失败! */                                                   \
    "\xC9\xBE\xB3\xFD\xBF\xC9\xD0\xC5\xBD\xF8\xB3\xCC\xCA\xA7\xB0\xDC\x21")                        \
  /* Non-controlled directories. */                                                                \
  X(AddNoCtrlSucceeded, /* 添加非受控目录成功! */                                                  \
    "\xCC\xED\xBC\xD3\xB7\xC7\xCA\xDC\xBF\xD8\xC4\xBF\xC2\xBC\xB3\xC9\xB9\xA6\x21")                \
  X(NoCtrlExists, /* 非受控目录已存在，请另行选择! */                                              \
    "\xB7\xC7\xCA\xDC\xBF\xD8\xC4\xBF\xC2\xBC\xD2\xD1\xB4\xE6\xD4\xDA\xA3\xAC\xC7\xEB\xC1\xED"     \
    "\xD0\xD0\xD1\xA1\xD4\xF1\x21")                                                                \
  X(AddNoCtrlFailed, /* 添加非受控目录失败! */                                                     \
    "\xCC\xED\xBC\xD3\xB7\xC7\xCA\xDC\xBF\xD8\xC4\xBF\xC2\xBC\xCA\xA7\xB0\xDC\x21")                \
  X(DeleteNoCtrlSucceeded, /* 删除非受控目录成功! */                                               \
    "\xC9\xBE\xB3\xFD\xB7\xC7\xCA\xDC\xBF\xD8\xC4\xBF\xC2\xBC\xB3\xC9\xB9\xA6\x21")                \
  X(DeleteNoCtrlFailed, /* 删除非受控目录失败! */                                                  \
    "\xC9\xBE\xB3\xFD\xB7\xC7\xCA\xDC\xBF\xD8\xC4\xBF\xC2\xBC\xCA\xA7\xB0\xDC\x21")
/* clang-format on */

#ifdef __cplusplus
namespace kelvane::reply {

#define KELVANE_REPLY_CONSTANT(name, bytes) inline constexpr char k##name[] = bytes;
KELVANE_REPLY_TEXTS(KELVANE_REPLY_CONSTANT)
#undef KELVANE_REPLY_CONSTANT

}  // namespace kelvane::reply
#endif

#endif /* KELVANE_WIRE_REPLY_TEXTS_H */
