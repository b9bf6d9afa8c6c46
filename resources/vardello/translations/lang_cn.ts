<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>LoginDialog</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome To Use Vardello</source>
        <translation>欢迎使用 Vardello</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账号</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Automatic login</source>
        <translation>自动登录</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Account or password wrong!</source>
        <translation>账号或密码错误！</translation>
    </message>
    <message>
        <source>You have none authority</source>
        <translation>您没有任何权限</translation>
    </message>
    <message>
        <source>Please input account!</source>
        <translation>请输入账号！</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System(&amp;S)</source>
        <translation>系统(&amp;S)</translation>
    </message>
    <message>
        <source>System Setting</source>
        <translation>系统设置</translation>
    </message>
    <message>
        <source>Email Setting</source>
        <translation>邮件设置</translation>
    </message>
    <message>
        <source>SMS Setting</source>
        <translation>短信设置</translation>
    </message>
    <message>
        <source>Export Setting</source>
        <translation>导出设置</translation>
    </message>
    <message>
        <source>Import Setting</source>
        <translation>导入设置</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Device(&amp;D)</source>
        <translation>设备(&amp;D)</translation>
    </message>
    <message>
        <source>Launch Device</source>
        <translation>打开设备网页</translation>
    </message>
    <message>
        <source>Search Device</source>
        <translation>搜索设备</translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation>添加设备</translation>
    </message>
    <message>
        <source>Update Device</source>
        <translation>修改设备</translation>
    </message>
    <message>
        <source>Delete Device</source>
        <translation>删除设备</translation>
    </message>
    <message>
        <source>Export Device</source>
        <translation>导出设备</translation>
    </message>
    <message>
        <source>Import Device</source>
        <translation>导入设备</translation>
    </message>
    <message>
        <source>Event(&amp;E)</source>
        <translation>事件(&amp;E)</translation>
    </message>
    <message>
        <source>Voice Confirm</source>
        <translation>声音确认</translation>
    </message>
    <message>
        <source>Event Confirm</source>
        <translation>事件确认</translation>
    </message>
    <message>
        <source>User(&amp;U)</source>
        <translation>用户(&amp;U)</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>User Manager</source>
        <translation>用户管理</translation>
    </message>
    <message>
        <source>Log(&amp;L)</source>
        <translation>日志(&amp;L)</translation>
    </message>
    <message>
        <source>SMS Log</source>
        <translation>短信日志</translation>
    </message>
    <message>
        <source>Data Log</source>
        <translation>数据日志</translation>
    </message>
    <message>
        <source>Event Log</source>
        <translation>事件日志</translation>
    </message>
    <message>
        <source>View(&amp;V)</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>图标</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>表格</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>地图</translation>
    </message>
    <message>
        <source>Parent Area</source>
        <translation>上级区域</translation>
    </message>
    <message>
        <source>About(&amp;A)</source>
        <translation>关于(&amp;A)</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Hide Tree</source>
        <translation>隐藏树</translation>
    </message>
    <message>
        <source>Show Tree</source>
        <translation>显示树</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>隐藏</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Area: %1 </source>
        <translation>区域：%1 </translation>
    </message>
    <message>
        <source>Devices Total: %1 </source>
        <translation>设备总数：%1 </translation>
    </message>
    <message>
        <source>Unnormal: %1 </source>
        <translation>异常：%1 </translation>
    </message>
    <message>
        <source>Selected: %1 </source>
        <translation>已选：%1 </translation>
    </message>
    <message>
        <source>User: %1 </source>
        <translation>用户：%1 </translation>
    </message>
    <message>
        <source>Authority: %1 </source>
        <translation>权限：%1 </translation>
    </message>
    <message>
        <source>System Time: %1 </source>
        <translation>系统时间：%1 </translation>
    </message>
    <message>
        <source>Run Time: %1 </source>
        <translation>运行时间：%1 </translation>
    </message>
    <message>
        <source>Are you sure to quit?</source>
        <translation>确定要退出吗？</translation>
    </message>
</context>
<context>
    <name>MyInputDialog</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Battery Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On Battery Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Low Capacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Useup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ups Temperature Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Overload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On Bypass Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bypass Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote Shutdown UPS output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote Shutdown UPS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charger Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ups Output Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ups System Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fan Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fuse Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General Faults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diagnostic Test Fail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ups Communication Interrupt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Power Pending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shutdown Pending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Immediate Shutdown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Testing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Agent Communication Lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature1 Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature1 Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity1  Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity1  Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature2 Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature2 Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity2  Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity2  Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature3 Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature3 Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity3  Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity3  Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature4 Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature4 Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity4  Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity4  Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module1 Communication Lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module2 Communication Lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module3 Communication Lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module4 Communication Lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>ReadOnly</source>
        <translation>只读</translation>
    </message>
    <message>
        <source>ReadWrite</source>
        <translation>读写</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>管理员</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Program is running.</source>
        <translation>程序正在运行。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
</context>
</TS>
