<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>BatchWrite</name>
    <message>
        <source>已是最后一个了</source>
        <translation>This is already the last one.</translation>
    </message>
    <message>
        <source>请按正确的格式，先导入正确的传感器序列号</source>
        <translation>First import valid sensor serial numbers in the right format.</translation>
    </message>
    <message>
        <source>操作结束</source>
        <translation>Operation finished.</translation>
    </message>
</context>
<context>
    <name>ImportFile</name>
    <message>
        <source>文件无法打开。</source>
        <translation>The file cannot be opened.</translation>
    </message>
    <message>
        <source>文件第一项（序列号个数）为空。</source>
        <translation>The first item of the file (the number of serial numbers) is empty.</translation>
    </message>
    <message>
        <source>文件第一项（序列号个数）“%1”不是 -32768 到 32767 之间的整数。</source>
        <translation>The first item of the file (the number of serial numbers) &quot;%1&quot; is not a whole number from -32768 to 32767.</translation>
    </message>
    <message>
        <source>文件声明了 %1 个序列号，最多只能导入 %2 个。</source>
        <translation>The file declares %1 serial numbers; at most %2 can be imported.</translation>
    </message>
    <message>
        <source>文件声明了 %1 个序列号，只找到 %2 个。</source>
        <translation>The file declares %1 serial numbers; only %2 were found.</translation>
    </message>
    <message>
        <source>第 %1 个序列号“%2”不足 7 段。</source>
        <translation>Serial number %1 &quot;%2&quot; has fewer than 7 parts.</translation>
    </message>
    <message>
        <source>还没有导入第 1 个序列号，字节框无法填写。</source>
        <translation>No serial number 1 has been imported yet; the byte boxes cannot be filled.</translation>
    </message>
    <message>
        <source>第 1 个序列号“%1”不足 8 段，第 %2 个字节框无内容。</source>
        <translation>Serial number 1 &quot;%1&quot; has fewer than 8 parts; byte box %2 gets nothing.</translation>
    </message>
    <message>
        <source>输入的文件数据格式有误！请检查</source>
        <translation>The data format of the file is wrong! Please check it.</translation>
    </message>
</context>
<context>
    <name>PortNames</name>
    <message>
        <source>%1（由环境变量 KT9100_COM%2 指定）</source>
        <translation>%1 (set by the environment variable KT9100_COM%2)</translation>
    </message>
    <message>
        <source>设备不存在</source>
        <translation>The device does not exist</translation>
    </message>
    <message>
        <source>描述：%1</source>
        <translation>Description: %1</translation>
    </message>
    <message>
        <source>制造商：%1</source>
        <translation>Manufacturer: %1</translation>
    </message>
    <message>
        <source>序列号：%1</source>
        <translation>Serial number: %1</translation>
    </message>
    <message>
        <source>USB 适配器：%1</source>
        <translation>USB adapter: %1</translation>
    </message>
</context>
<context>
    <name>ReplyCheck</name>
    <message>
        <source>非法功能</source>
        <translation>Illegal function</translation>
    </message>
    <message>
        <source>非法数据地址</source>
        <translation>Illegal data address</translation>
    </message>
    <message>
        <source>非法数据值</source>
        <translation>Illegal data value</translation>
    </message>
    <message>
        <source>从站设备故障</source>
        <translation>Slave device failure</translation>
    </message>
    <message>
        <source>已确认，正在处理</source>
        <translation>Acknowledged, processing</translation>
    </message>
    <message>
        <source>从站设备忙</source>
        <translation>Slave device busy</translation>
    </message>
    <message>
        <source>存储奇偶校验错误</source>
        <translation>Memory parity error</translation>
    </message>
    <message>
        <source>网关路径不可用</source>
        <translation>Gateway path unavailable</translation>
    </message>
    <message>
        <source>网关目标设备无响应</source>
        <translation>Gateway target device failed to respond</translation>
    </message>
    <message>
        <source>未知异常码</source>
        <translation>Unknown exception code</translation>
    </message>
    <message>
        <source>不是本请求的应答（站号或功能码不符），未采用</source>
        <translation>Not a reply to this request (station or function differs), not used</translation>
    </message>
    <message>
        <source>异常应答 %1：%2，未采用</source>
        <translation>Exception reply %1: %2, not used</translation>
    </message>
    <message>
        <source>CRC 校验错误，未采用</source>
        <translation>CRC error, not used</translation>
    </message>
    <message>
        <source>应答不完整：收到 %1 字节，应为 %2 字节，未采用</source>
        <translation>Incomplete reply: %1 bytes received, %2 expected, not used</translation>
    </message>
</context>
<context>
    <name>RequestEngine</name>
    <message>
        <source>应答之后又来的字节</source>
        <translation>Bytes after the reply</translation>
    </message>
    <message>
        <source>收到的开头是所发请求本身：线路回显？可勾选“RS-485 回显”</source>
        <translation>What came begins with the request itself: a line echo? Tick &quot;RS-485 echo&quot;</translation>
    </message>
    <message>
        <source>%1 …（共 %2 字节）</source>
        <translation>%1 … (%2 bytes in all)</translation>
    </message>
    <message>
        <source>端口已关闭，未等到完整应答。</source>
        <translation>The port was closed before a complete reply came.</translation>
    </message>
    <message>
        <source>%1 毫秒内未收到完整应答，请检查命令或硬件。</source>
        <translation>No complete reply within %1 ms; check the command or the hardware.</translation>
    </message>
</context>
<context>
    <name>Requests</name>
    <message>
        <source>等待响应中...(如果3秒内未响应，请检查命令或硬件！)</source>
        <translation>Waiting for the reply... (if none comes within 3 s, check the command or the hardware!)</translation>
    </message>
</context>
<context>
    <name>SaveFile</name>
    <message>
        <source>读取总数“%1”不是数字，文件未保存。</source>
        <translation>Read count &quot;%1&quot; is not a number; the file was not saved.</translation>
    </message>
    <message>
        <source>读取总数“%1”超过 %2，文件未保存。</source>
        <translation>Read count &quot;%1&quot; is above %2; the file was not saved.</translation>
    </message>
    <message>
        <source>读取总数“%1”多于上次读取（%2#设备,通道%3）返回的 %4 个序列号</source>
        <translation>Read count &quot;%1&quot; is more than the %4 serial numbers the last read (device %2, channel %3) returned</translation>
    </message>
</context>
<context>
    <name>SerialLog</name>
    <message>
        <source>%1#设备下：</source>
        <translation>Device %1:</translation>
    </message>
    <message>
        <source>通道%1 发现传感器个数为：%2</source>
        <translation>Channel %1 sensors found: %2</translation>
    </message>
    <message>
        <source>%1#设备,通道%2下：</source>
        <translation>Device %1, channel %2:</translation>
    </message>
    <message>
        <source>&quot;%1&quot;  [无效]</source>
        <translation>&quot;%1&quot;  [invalid]</translation>
    </message>
    <message>
        <source>通道 %1 编号%2 -&gt;序列号：识别  [成功]</source>
        <translation>Channel %1 position %2 -&gt; serial number: identification  [OK]</translation>
    </message>
    <message>
        <source>通道 %1 编号%2 -&gt;序列号：识别  [失败]</source>
        <translation>Channel %1 position %2 -&gt; serial number: identification  [failed]</translation>
    </message>
    <message>
        <source>导入到 %1通道 %2#位置 [成功]</source>
        <translation>Written to channel %1 position %2 [OK]</translation>
    </message>
    <message>
        <source>导入到 %1通道 %2#位置 [失败] 设备中存储为&quot;%3&quot;</source>
        <translation>Written to channel %1 position %2 [failed], the device holds &quot;%3&quot;</translation>
    </message>
    <message>
        <source>导入到 %1通道 %2#位置 [失败]</source>
        <translation>Written to channel %1 position %2 [failed]</translation>
    </message>
    <message>
        <source>本次共导入%1个序列号</source>
        <translation>%1 serial numbers imported</translation>
    </message>
    <message>
        <source>&quot;%1&quot; [无效]</source>
        <translation>&quot;%1&quot; [invalid]</translation>
    </message>
</context>
<context>
    <name>SerialPort</name>
    <message>
        <source>当前用户没有使用 %1 的权限（%2）。在 Debian 上，串口设备归 %3 组使用：请执行 sudo adduser $USER %3 加入该组，然后注销并重新登录。</source>
        <translation>The current user may not use %1 (%2). On Debian, serial devices belong to the group %3: run sudo adduser $USER %3 to join it, then log out and log in again.</translation>
    </message>
    <message>
        <source>设备已从系统中移除</source>
        <translation>the device was removed from the system</translation>
    </message>
    <message>
        <source>设备已不可用</source>
        <translation>the device is no longer usable</translation>
    </message>
    <message>
        <source>无法再从设备读取数据</source>
        <translation>nothing more can be read from the device</translation>
    </message>
</context>
<context>
    <name>SerialReading</name>
    <message>
        <source>还没有完整读取过序列号，文件未保存。</source>
        <translation>No serial numbers have been read whole yet; the file was not saved.</translation>
    </message>
    <message>
        <source>文件 %1 已存在，要替换它吗？</source>
        <translation>The file %1 already exists. Replace it?</translation>
    </message>
    <message>
        <source>序列号文件 %1 无法写入：%2</source>
        <translation>Cannot write the serial-number file %1: %2</translation>
    </message>
    <message>
        <source>“自动导入”正在写入已导入的序列号，不能导入文件；请等它结束或先按“停止导入”。</source>
        <translation>&quot;Auto import&quot; is writing the imported serial numbers, so no file can be imported now. Wait until it ends or press &quot;Stop import&quot; first.</translation>
    </message>
    <message>
        <source>序列号文件 (*.txt);;所有文件（*） (*)</source>
        <translation>Serial-number files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1的内容“%2”不是数字，应答未显示。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1的内容“%2”不是整数，文件未保存。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取总数“%1”不是数字，文件未保存。</source>
        <translation type="unfinished">Read count &quot;%1&quot; is not a number; the file was not saved.</translation>
    </message>
    <message>
        <source>读取总数“%1”超过 %2，文件未保存。</source>
        <translation type="unfinished">Read count &quot;%1&quot; is above %2; the file was not saved.</translation>
    </message>
    <message>
        <source>读取总数“%1”多于上次读取（%2#设备,通道%3）返回的 %4 个序列号，文件未保存。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SerialWriting</name>
    <message>
        <source>请指定正确的模块及通道编号</source>
        <translation>Please give a valid module and channel number.</translation>
    </message>
    <message>
        <source>导入的第 %1 个序列号“%2”不足八个字节，未写入。</source>
        <translation>Imported serial number %1 &quot;%2&quot; has fewer than eight bytes; it was not written.</translation>
    </message>
    <message>
        <source>串口 %1未打开，“自动导入”已停止，序列号未写入。请先打开端口。</source>
        <translation>Port %1 is not open: &quot;Auto import&quot; has stopped and the serial number was not written. Open the port first.</translation>
    </message>
    <message>
        <source>串口 %1未打开，序列号未写入。请先打开端口。</source>
        <translation>Port %1 is not open: the serial number was not written. Open the port first.</translation>
    </message>
    <message>
        <source>%1的内容“%2”不是 00 到 FF 的十六进制数，命令未发送。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1的内容“%2”不是 0 或以上的数字，命令未发送。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1的内容“%2”不是 1 到 2147483647 之间的毫秒数，批量导入未开始。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1的内容“%2”不是 0 或以上的数字。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsFiles</name>
    <message>
        <source>串口号</source>
        <translation>Port number</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>应答超时</source>
        <translation>Timeout</translation>
    </message>
    <message>
        <source>RS-485 回显</source>
        <translation>RS-485 echo</translation>
    </message>
    <message>
        <source>设备地址</source>
        <translation>Device address</translation>
    </message>
    <message>
        <source>通道数</source>
        <translation>Channel count</translation>
    </message>
    <message>
        <source>每个通道支持传感器数</source>
        <translation>Sensors per channel</translation>
    </message>
    <message>
        <source>模块总数</source>
        <translation>Module count</translation>
    </message>
    <message>
        <source>按线路速度</source>
        <translation>At line speed</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>无法创建文件夹 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>%1 第%2项（%3） 缺失</source>
        <translation>%1 field %2 (%3) is missing</translation>
    </message>
    <message>
        <source>%1 第%2项（%3） 的内容“%4”不是整数</source>
        <translation>%1 field %2 (%3) holds &quot;%4&quot;, which is not a whole number</translation>
    </message>
    <message>
        <source>%1 第%2项（%3） 的值 %4 超出范围 %5 到 %6</source>
        <translation>%1 field %2 (%3): the value %4 is outside the range %5 to %6</translation>
    </message>
    <message>
        <source>是文件夹，不是普通文件</source>
        <translation>a folder, not a regular file</translation>
    </message>
    <message>
        <source>是命名管道（FIFO），不是普通文件</source>
        <translation>a named pipe (FIFO), not a regular file</translation>
    </message>
    <message>
        <source>是设备，不是普通文件</source>
        <translation>a device, not a regular file</translation>
    </message>
    <message>
        <source>是套接字，不是普通文件</source>
        <translation>a socket, not a regular file</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>not a regular file</translation>
    </message>
</context>
<context>
    <name>TcpAddress</name>
    <message>
        <source>不以 tcp:// 开头</source>
        <translation>it does not begin with tcp://</translation>
    </message>
    <message>
        <source>IPv6 地址缺少右方括号“]”</source>
        <translation>the IPv6 address lacks its closing bracket &quot;]&quot;</translation>
    </message>
    <message>
        <source>“[%1]”不是有效的 IPv6 地址</source>
        <translation>&quot;[%1]&quot; is no valid IPv6 address</translation>
    </message>
    <message>
        <source>缺少端口号（tcp://主机:端口）</source>
        <translation>the port number is missing (tcp://host:port)</translation>
    </message>
    <message>
        <source>缺少主机名或地址</source>
        <translation>the host name or address is missing</translation>
    </message>
    <message>
        <source>IPv6 地址须写在方括号中，如 tcp://[::1]:4001</source>
        <translation>an IPv6 address goes in brackets, as in tcp://[::1]:4001</translation>
    </message>
    <message>
        <source>“%1”不是有效的 IPv4 地址</source>
        <translation>&quot;%1&quot; is no valid IPv4 address</translation>
    </message>
    <message>
        <source>“%1”不是有效的主机名</source>
        <translation>&quot;%1&quot; is no valid host name</translation>
    </message>
    <message>
        <source>端口号“%1”不是 1 到 65535 之间的整数</source>
        <translation>the port number &quot;%1&quot; is no whole number from 1 to 65535</translation>
    </message>
</context>
<context>
    <name>TcpPort</name>
    <message>
        <source>%1 毫秒内未建立连接（主机无应答）</source>
        <translation>no connection within %1 ms (the host does not answer)</translation>
    </message>
    <message>
        <source>串口服务器关闭了连接</source>
        <translation>the serial device server closed the connection</translation>
    </message>
</context>
</TS>
