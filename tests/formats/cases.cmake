# The settings each plug-in format is compared over, against the DLL or another format: name,
# effect, makesettings arguments. Each echo type with four taps on, every equalizer order and
# type, and the extremes of the editors' lists (the factory presets come from
# package/presets.txt).
set(cases
  "echo_off4|velmora|type=off tap1=1,250,0.5,1 tap2=0.8,500,0.6,1 tap3=0.5,750,0.7,1 tap4=1.2,1000,0.3,1"
  "echo_combine4|velmora|type=combine tap1=1,250,0.5,1 tap2=0.8,500,0.6,1 tap3=0.5,750,0.7,1 tap4=1.2,1000,0.3,1"
  "echo_serial4|velmora|type=serial tap1=1,100,0.5,1 tap2=0.7,275,0.4,1 tap3=0.5,550,0.6,1 tap4=0.9,825,0.2,1"
  "echo_extremes_serial|velmora|type=serial tap1=2,25,0.99,1 tap2=0,2000,0,1 tap3=2,2000,0.99,1 tap4=0,25,0.99,1"
  "echo_extremes_combine|velmora|type=combine tap1=2,25,0.99,1 tap2=0,2000,0,1 tap3=2,2000,0.99,1 tap4=0,25,0.99,1"
  "eq_order1_cross|velbrin|low=6 mid=0 high=-6 midfreq=800 gain=0 order=1 type=cross"
  "eq_order2_off|velbrin|low=12 mid=-3 high=9 midfreq=1200 gain=-6 order=2 type=off"
  "eq_order3_equal|velbrin|low=-9 mid=4 high=7 midfreq=650 gain=2 order=3 type=equal"
  "eq_order4_cross|velbrin|low=15 mid=-10 high=3 midfreq=1725 gain=-4 order=4 type=cross"
  "eq_order5_equal|velbrin|low=-4 mid=8 high=-12 midfreq=1500 gain=1 order=5 type=equal"
  "eq_extremes_high|velbrin|low=-20 mid=20 high=20 midfreq=2000 gain=-20 order=5 type=cross"
  "eq_extremes_low|velbrin|low=20 mid=-20 high=-20 midfreq=500 gain=20 order=1 type=equal")
